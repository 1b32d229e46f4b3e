// The release number and the commit the programs were built from.
#pragma once

// "1.0.0": part results name it, and only results of the same release are joined.
extern const char* const release_version;

// The commit the build was made from: "0123456789ab", "0123456789ab-modified" when the source
// differed from it, or "unknown" outside a git checkout.
extern const char* const build_commit;

// "1.0.0 (commit 0123456789ab)", for --version.
extern const char* const version_text;
