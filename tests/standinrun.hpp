// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

// Test help: the unchanged program met by a system that behaves otherwise.
// A copy of the program, under a file name of its own, is started with a
// stand-in bcrypt.dll beside it (standin-*-windows.cpp) that Wine is told to
// load for that name alone, so that no other run meets the stand-in.
#pragma once

#include <string>

#include "run.hpp"
#include "standin.hpp"

class standinrun {
 public:
  // standin: the stand-in's path from the tests' folder, as launcher.hpp
  // names it; role: a word for the copy's name.
  standinrun(const char* standin, const std::string& role);
  ~standinrun();
  standinrun(const standinrun&) = delete;
  standinrun& operator=(const standinrun&) = delete;

  // Starts the copy as run does the program.
  [[nodiscard]] outcome run(launch how = {}) const;
  // What the stand-in counted over the copy's runs so far.
  [[nodiscard]] standincounts counts() const;

 private:
  std::string folder;
  std::string name;  // the copy's file name
  HANDLE shared;
  standincounts* view;
};
