/*
 * Gives the high folder a downward include, which the check accepts.
 */
#pragma once
#include "low/low.h"
struct High : Low {};
