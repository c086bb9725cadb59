#include "fetch/article_merge.h"
