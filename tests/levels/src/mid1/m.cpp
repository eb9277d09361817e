#include "top/t.h"
#include "mid2/n.h"
#include "low/a.h"
