# SPDX-FileCopyrightText: 2026 The randblocks authors
# SPDX-License-Identifier: MIT
# CI's steps and the steps each comes after, scheduled by make: one job slot
# a core, shared through make's jobserver with every build a step starts
# (each is given no -j of its own), so that fifteen builds on fifteen cores
# run fifteen compilers between them, not fifteen each. .ci/ci.py runs it,
# naming the record's rows: TARGETS (the longest builds first), UNDERWINE
# (those whose suites run under Wine) and RELEASED. make starts the steps
# that can start in the order of STEPS, so those that begin the longest
# chains come first; each recipe runs one step and always succeeds, so that
# make goes on with every step that still can.
RUN = .ci/step.py
# The record's rows are this file's alone, not the builds' its steps start.
MAKEOVERRIDES =
STEPS = packages freshroots rebuilder-root wine testline failline tarball $(TARGETS) \
  benchbuild sanitize strict getentropy libcxx libcxx-dynamic format shellcheck pyflakes reuse presets \
  weight cppcheck plain-mingw clang-tidy-posix clang-tidy-windows install deb spinload \
  reproducible exported release rebuild rebuilder sbom releasefaults srpm bench
STEPS += repo-pacman

.PHONY: all $(STEPS)
all: $(STEPS)
$(STEPS):
	+@$(RUN) $@ $^

$(filter-out packages plain-mingw clang-tidy-% install deb spinload reproducible release \
  rebuild rebuilder sbom releasefaults srpm,$(STEPS)): packages
$(UNDERWINE) plain-mingw: wine
clang-tidy-posix: strict
clang-tidy-windows: x86_64-windows
install deb: testline
spinload: deb
reproducible: tarball
release: tarball $(RELEASED) wine
rebuild sbom releasefaults srpm: release
rebuilder: rebuilder-root release
# Against the folders the repository step publishes.
repo-pacman: $(filter repository,$(STEPS))
# Beside the builds, not among them: its wall times would measure them.
bench: benchbuild
