# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# The package repository a user adds once: one module for each package manager's format, each with
# index(repo), which writes the packages and the unsigned metadata, and sign(repo), which signs it.
import importlib

NAMES = ("apt", "rpm", "pacman")


# The modules of the formats named, in NAMES' order.
def formats(names=NAMES):
    return {name: importlib.import_module(f"release.repo.{name}") for name in NAMES if name in names}
