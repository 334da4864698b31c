// Placeholder until the Firebird layer lands.
#include "TestDb.h"
