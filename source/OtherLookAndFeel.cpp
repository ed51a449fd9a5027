#include "OtherLookAndFeel.h"
