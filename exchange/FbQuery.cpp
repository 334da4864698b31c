// Placeholder until the Firebird layer lands.
#include "exchange/FbQuery.h"
