#include "fetch/feed_date.h"
