#include "fetch/feed_downloader.h"
