#include "BurgerMenuHeader.h"
