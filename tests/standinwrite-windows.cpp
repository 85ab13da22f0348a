// SPDX-FileCopyrightText: 2026 The randblocks authors
// SPDX-License-Identifier: MIT

#include "standinwrite.hpp"

namespace {

// The slot in the program's import address table that the loader filled
// with kernel32's WriteFile, found by the name the program imports it by.
writefile* writefileslot() {
  // A null name gives the module of the program itself, not of this DLL; its handle is the address
  // that the offsets in its headers count from.
  auto* const base = reinterpret_cast<BYTE*>(GetModuleHandleA(nullptr));
  const auto* const dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  const auto* const nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  for (auto* dll = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       dll->Name != 0; ++dll) {
    if (lstrcmpiA(reinterpret_cast<char*>(base + dll->Name), "kernel32.dll") != 0) {
      continue;
    }
    // Two tables run in step: the first still holds the names, while the loader has overwritten
    // the second with addresses, so the entry that matches by name gives the slot at the same
    // index.
    auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
    auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
    for (; name->u1.AddressOfData != 0; ++name, ++slot) {
      // An import by ordinal has no name to follow, so this test must come first.
      if (!IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal) &&
          lstrcmpA(reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData)->Name,
                   "WriteFile") == 0) {
        return reinterpret_cast<writefile*>(&slot->u1.Function);
      }
    }
  }
  return nullptr;
}

}  // namespace

writefile takeoverwritefile(writefile instead) {
  writefile* const slot = writefileslot();
  DWORD was = 0;
  // The import table may lie in read-only pages, so the slot is made writable for the exchange and
  // its former protection, kept in was, put back after it.
  if (slot == nullptr || VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was) == 0) {
    return nullptr;
  }
  const writefile system = *slot;
  *slot = instead;
  VirtualProtect(slot, sizeof *slot, was, &was);
  return system;
}

LONG systemgenrandom(void* algorithm, UCHAR* into, ULONG size, ULONG flags) {
  using genrandom = LONG(WINAPI*)(void*, UCHAR*, ULONG, ULONG);
  char path[MAX_PATH];
  // The suffix takes 12 bytes with its terminator, which leaves 248 of the 260 for the folder.
  const UINT length = GetSystemDirectoryA(path, MAX_PATH - sizeof "\\bcrypt.dll");
  lstrcpyA(path + length, "\\bcrypt.dll");
  const HMODULE system = LoadLibraryA(path);
  const auto generate = system == nullptr
                            ? nullptr
                            : reinterpret_cast<genrandom>(reinterpret_cast<void (*)()>(
                                  GetProcAddress(system, "BCryptGenRandom")));
  if (generate == nullptr) {
    // As an NTSTATUS this is negative, so a failure; into is left unwritten.
    return static_cast<LONG>(0xC0000135L);  // STATUS_DLL_NOT_FOUND
  }
  return generate(algorithm, into, size, flags);
}

// Each write stand-in leaves the random bytes to the system, counting the
// calls.
extern "C" __declspec(dllexport) LONG WINAPI
    BCryptGenRandom(void* algorithm, UCHAR* into, ULONG size, ULONG flags) {
  // Counted before the call is passed on, so calls that fail count too.
  InterlockedIncrement(&sharedcounts().randomcalls);
  return systemgenrandom(algorithm, into, size, flags);
}
