#include "support/http_test_server.h"
