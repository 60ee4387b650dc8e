#include "world/Casa.h"
