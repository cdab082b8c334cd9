// FileSystems: the process-wide file system, made once on first use (safe from any thread).
#pragma once

#include <memory>

namespace quorvel {

class FileSystem;

namespace FileSystems {
const std::shared_ptr<const FileSystem>& default_();
}

} // namespace quorvel
