#include "framework/Datovia.h"
