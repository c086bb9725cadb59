#include "fetch/feed_parser.h"
