#include "fetch/scheduler.h"
