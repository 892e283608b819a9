// Companion files: written whole under a temporary name that carries the video's stem and this
// process's id (remove_stale_temporaries recognises it), renamed together at the end.
#include "companion_files.h"

#include <system_error>

#include "captions.h"
#include "narration_settings.h"
#include "temporary_names.h"
#include "whole_file.h"

namespace velkor {

namespace fs = std::filesystem;

namespace {

// Keeps a video's companion files under temporary names until publish_companions renames them.
// write_companion enters each written file in the set, and the set's destructor removes the
// temporaries still listed there. Publishing therefore has to happen before the set goes away.
void remove_quietly(const fs::path& path) {
  std::error_code ignored;
  fs::remove(path, ignored);
}

}  // namespace

CompanionFiles::~CompanionFiles() {
  for (const CompanionFile& file : files) remove_quietly(file.temporary);
}

std::variant<CompanionFile, std::string> write_companion(CompanionFiles& set, std::string_view suffix,
                                                         std::string_view bytes, bool kept) {
  CompanionFile file{companion_temporary_path(set.video, suffix), sibling_output_path(set.video, suffix), kept};
  if (auto error = tq::write_whole_file(file.temporary, bytes))
    return "could not write " + path_text(file.final) + ": " + *error;
  set.files.push_back(file);
  return file;
}

std::optional<std::string> publish_companions(CompanionFiles& set) {
  std::optional<std::string> failure;
  for (const CompanionFile& file : set.files) {
    // After a failed rename the later files come here too, so the loop still deals with every
    // entry.
    if (failure || !file.kept) {
      remove_quietly(file.temporary);
      continue;
    }
    std::error_code ec;
    fs::rename(file.temporary, file.final, ec);
    if (ec) {
      failure = "could not keep " + path_text(file.final) + ": " + ec.message();
      remove_quietly(file.temporary);
    }
  }
  // With the list empty the destructor has nothing to remove, and a second call does nothing and
  // reports no error.
  set.files.clear();
  return failure;
}

}  // namespace velkor
