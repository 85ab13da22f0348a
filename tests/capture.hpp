// Test help: what the code under test writes to standard output, one string
// per write request.
#pragma once

#include <functional>
#include <string>
#include <vector>

// Runs body with standard output sent into a socket that keeps the bounds of
// each write, and returns the writes in order. Boundaries matter here: a text
// split over two requests, or two texts merged into one, shows as a
// different list.
std::vector<std::string> writesof(const std::function<void()>& body);

// The same output as one string, for when only the bytes matter.
std::string bytesof(const std::function<void()>& body);
