#include "app/welcome_page.h"
