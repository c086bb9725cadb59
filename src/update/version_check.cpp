#include "update/version_check.h"
