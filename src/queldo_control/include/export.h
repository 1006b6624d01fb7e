// Marks what libQueldo_Control.so exports.
#pragma once

#define QUELDO_API __attribute__((visibility("default")))
