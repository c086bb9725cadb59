#include "app/maker_site.h"
