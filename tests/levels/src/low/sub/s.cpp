#include "low/inner/secret.h"
#include "low/a.h"
