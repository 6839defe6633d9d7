#include "driver/tarsk.hpp"
