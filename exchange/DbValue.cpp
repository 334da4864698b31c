// Placeholder until the Firebird layer lands.
#include "exchange/DbValue.h"
