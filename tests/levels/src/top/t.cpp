#include "low/inner/secret.h"
#include "mid1/m_internal.h"
#include "mid1/m.h"
#include "low/a.h"
#include <vector>
#include "t.h"
