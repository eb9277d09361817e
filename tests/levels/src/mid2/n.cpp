#include "mid1/m.h"
#include "mid2/n_internal.h"
