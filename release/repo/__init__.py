# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The package repository a user adds once: one module for each package manager's format, each with
# index(repo), which writes the packages and the unsigned metadata, and sign(repo), which signs it.
import importlib

NAMES = ("apt", "rpm", "pacman")


# The formats whose modules exist, in NAMES' order.
def formats():
    found = {}
    for name in NAMES:
        try:
            found[name] = importlib.import_module(f"release.repo.{name}")
        except ModuleNotFoundError as missing:
            if missing.name != f"release.repo.{name}":
                raise
    return found
