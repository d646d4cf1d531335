/*
 * Gives the low folder a header that the high one includes.
 */
#pragma once
struct Low {};
