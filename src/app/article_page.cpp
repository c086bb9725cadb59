#include "app/article_page.h"
