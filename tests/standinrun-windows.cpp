// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include "standinrun.hpp"
// clang-format off
#include <gtest/gtest.h>
// clang-format on

#include <string>

#include "launcher.hpp"

namespace {

// Where Wine keeps what is for one program alone, its DLL overrides among
// them. Windows reads no such key: it looks for a DLL that is not among its
// known DLLs in the program's folder first.
std::string appkey(const std::string& program) { return R"(Software\Wine\AppDefaults\)" + program; }

}  // namespace

standinrun::standinrun(const char* standin, const std::string& role)
    : name("randblocks-" + role + "-" + std::to_string(GetCurrentProcessId()) + ".exe") {
  std::string temp(MAX_PATH, '\0');
  temp.resize(GetTempPathA(static_cast<DWORD>(temp.size()), temp.data()));
  folder = temp + name + ".folder";
  // One left by a run that ended before it could clean up is used again.
  EXPECT_TRUE(CreateDirectoryA(folder.c_str(), nullptr) != 0 ||
              GetLastError() == ERROR_ALREADY_EXISTS)
      << "cannot make " << folder << ": error " << GetLastError();
  EXPECT_NE(CopyFileA(fromtests(programfromtests).c_str(), (folder + "\\" + name).c_str(), FALSE),
            0)
      << "cannot copy the program: error " << GetLastError();
  EXPECT_NE(CopyFileA(fromtests(standin).c_str(), (folder + "\\bcrypt.dll").c_str(), FALSE), 0)
      << "cannot copy " << standin << ": error " << GetLastError();
  // Native first, for the stand-in beside the program; then Wine's own, for
  // a stand-in that passes calls on to the system's bcrypt.dll.
  constexpr char order[] = "native,builtin";
  EXPECT_EQ(RegSetKeyValueA(HKEY_CURRENT_USER, (appkey(name) + R"(\DllOverrides)").c_str(),
                            "bcrypt", REG_SZ, order, sizeof order),
            ERROR_SUCCESS);
  shared = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                              sizeof(standincounts), (countsprefix + name).c_str());
  EXPECT_NE(shared, nullptr) << "error " << GetLastError();
  view = static_cast<standincounts*>(MapViewOfFile(shared, FILE_MAP_WRITE, 0, 0, 0));
}

standinrun::~standinrun() {
  RegDeleteTreeA(HKEY_CURRENT_USER, appkey(name).c_str());
  UnmapViewOfFile(view);
  CloseHandle(shared);
  DeleteFileA((folder + "\\" + name).c_str());
  DeleteFileA((folder + "\\bcrypt.dll").c_str());
  RemoveDirectoryA(folder.c_str());
}

outcome standinrun::run(launch how) const {
  how.program = folder + "\\" + name;
  return ::run(how);
}

standincounts standinrun::counts() const { return view == nullptr ? standincounts{} : *view; }
