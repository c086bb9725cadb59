#include "fetch/http_download.h"
