// A stand-in for the system's bcrypt.dll, loaded beside a copy of the
// program, that leaves the random bytes to the system's own and makes every
// write partial: once loaded, it points the program's import of WriteFile
// at a wrapper that passes on at most a few bytes of each request. The
// program itself is unchanged; only the address it calls is not.

#include <algorithm>

#include "standin.hpp"

namespace {

using writefile = BOOL(WINAPI*)(HANDLE, LPCVOID, DWORD, LPDWORD, LPOVERLAPPED);
writefile systemwritefile = nullptr;

BOOL WINAPI writefew(HANDLE to, LPCVOID bytes, DWORD ask, LPDWORD took, LPOVERLAPPED overlap) {
  standincounts& counts = sharedcounts();
  InterlockedIncrement(&counts.writecalls);
  if (ask > fewbytes) {
    InterlockedIncrement(&counts.partialwrites);
  }
  return systemwritefile(to, bytes, std::min(ask, fewbytes), took, overlap);
}

// The slot in the program's import address table that the loader filled
// with kernel32's WriteFile, found by the name the program imports it by.
writefile* writefileslot() {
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
    auto* name = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->OriginalFirstThunk);
    auto* slot = reinterpret_cast<IMAGE_THUNK_DATA*>(base + dll->FirstThunk);
    for (; name->u1.AddressOfData != 0; ++name, ++slot) {
      if (!IMAGE_SNAP_BY_ORDINAL(name->u1.Ordinal) &&
          lstrcmpA(reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + name->u1.AddressOfData)->Name,
                   "WriteFile") == 0) {
        return reinterpret_cast<writefile*>(&slot->u1.Function);
      }
    }
  }
  return nullptr;
}

// By the time a DLL the program imports is told it has been loaded, the
// loader has filled every slot of the program's imports.
void takeoverwritefile() {
  writefile* const slot = writefileslot();
  DWORD was = 0;
  if (slot == nullptr || VirtualProtect(slot, sizeof *slot, PAGE_READWRITE, &was) == 0) {
    return;  // no write is counted, which the test reports
  }
  systemwritefile = *slot;
  *slot = &writefew;
  VirtualProtect(slot, sizeof *slot, was, &was);
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE /*self*/, DWORD reason, LPVOID /*how*/) {
  if (reason == DLL_PROCESS_ATTACH) {
    sharedcounts();
    takeoverwritefile();
  }
  return TRUE;
}

// The system's own generator, from the bcrypt.dll in the system's folder:
// by its base name alone the loader would find this one again.
extern "C" __declspec(dllexport) LONG WINAPI
    BCryptGenRandom(void* algorithm, UCHAR* into, ULONG size, ULONG flags) {
  InterlockedIncrement(&sharedcounts().randomcalls);
  using genrandom = LONG(WINAPI*)(void*, UCHAR*, ULONG, ULONG);
  char path[MAX_PATH];
  const UINT length = GetSystemDirectoryA(path, MAX_PATH - sizeof "\\bcrypt.dll");
  lstrcpyA(path + length, "\\bcrypt.dll");
  const HMODULE system = LoadLibraryA(path);
  const auto generate = system == nullptr
                            ? nullptr
                            : reinterpret_cast<genrandom>(reinterpret_cast<void (*)()>(
                                  GetProcAddress(system, "BCryptGenRandom")));
  if (generate == nullptr) {
    return static_cast<LONG>(0xC0000135L);  // STATUS_DLL_NOT_FOUND
  }
  return generate(algorithm, into, size, flags);
}
