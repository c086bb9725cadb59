#include "fetch/online_check.h"
