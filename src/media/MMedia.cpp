#include "MMedia.h"
