#include "opml/opml_import.h"
