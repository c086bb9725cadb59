#include "fetch/update_run.h"
