// The release number and the commit the programs were built from.
#pragma once

// "1.0.0": part results name it, and only results of the same release are joined.
extern const char* const release_version;

// "1.0.0 (commit 0123abc)", or "(commit unknown)" outside a git checkout, for --version.
extern const char* const version_text;
