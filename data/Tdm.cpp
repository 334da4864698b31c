#include "data/Tdm.h"

Tdm *dm = nullptr;

Tdm::Tdm() = default;

Tdm::~Tdm()
{
    conection.close();
    // An open settings table writes itself back when it changed.
    cdsSettings.close();
}
