#include "checkpoint.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

#include "exits.h"

namespace {

[[noreturn]] void file_failed(const std::string& what) {
  exit_with(exit_failure, what + ": " + std::strerror(errno));
}

} // namespace

void append_line(const checkpoint_file& file, const std::string& line) {
  if (file.fd < 0) return;
  std::size_t done = 0;
  while (done < line.size()) {
    ssize_t w = ::write(file.fd, line.data() + done, line.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) file_failed("cannot write the checkpoint");
    done += static_cast<std::size_t>(w);
  }
  if (::fsync(file.fd) != 0) file_failed("cannot sync the checkpoint");
}

checkpoint_file open_checkpoint(const std::string& path, const std::string& header, bool all, int n,
                                std::vector<std::optional<task_result>>& results) {
  bool complete = true, readable = false;
  std::vector<std::string> lines = read_lines(path, complete, readable);
  checkpoint_file file;
  if (!readable || lines.empty()) {
    // A new checkpoint: the header is written to a temporary file that is then renamed.
    std::string temporary = path + ".new";
    int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0) file_failed("cannot create the checkpoint " + path);
    file.fd = fd;
    append_line(file, sealed(header));
    ::close(fd);
    if (::rename(temporary.c_str(), path.c_str()) != 0)
      file_failed("cannot create the checkpoint " + path);
    // The rename itself must reach the disk too.
    std::string folder =
        path.find('/') == std::string::npos ? "." : path.substr(0, path.rfind('/') + 1);
    int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (dir >= 0) ::fsync(dir), ::close(dir);
  } else {
    std::optional<std::string> first = unsealed(lines[0]);
    if (!first || !parse_header(*first))
      exit_with(exit_usage, "the checkpoint " + path + " is not a checkpoint of this program");
    if (*first != header)
      exit_with(exit_usage, "the checkpoint " + path +
                                " belongs to another run (program, n, options or task split "
                                "differ): it holds \"" +
                                *first + "\"");
    std::size_t good = 1;
    std::size_t keep = lines[0].size() + 1;
    for (std::size_t i = 1; i < lines.size(); i++) {
      std::optional<std::string> text = unsealed(lines[i]);
      std::uint64_t index = 0;
      task_result r;
      bool last = i + 1 == lines.size();
      if (!text || (last && !complete) || !parse_task_line(*text, all, n, index, r) ||
          index >= results.size() || results[index]) {
        if (last) break; // cut off while it was written
        exit_with(exit_usage,
                  "the checkpoint " + path + " is damaged at line " + std::to_string(i + 1));
      }
      results[index] = std::move(r);
      good++;
      keep += lines[i].size() + 1;
    }
    if (good < lines.size() && ::truncate(path.c_str(), static_cast<off_t>(keep)) != 0)
      file_failed("cannot repair the checkpoint " + path);
  }
  file.fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
  if (file.fd < 0) file_failed("cannot open the checkpoint " + path);
  return file;
}
