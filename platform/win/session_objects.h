#pragma once
// The texts the host program and the toolbar exchange a logged-on session with: six named
// 256-byte shared-memory objects (platform/os/shared_memory.h), each holding one zero-terminated
// text, and the host program's command line.
namespace platform {

// Written by the host program while it holds a session: database path, user id in decimal,
// master key.
inline constexpr char kHostPathObject[] = "ZorvaneFilePathMappingFile";
inline constexpr char kHostUserIdObject[] = "ZorvaneUserIDhMappingFile";
inline constexpr char kHostKeyObject[] = "ZorvaneUserStringMappingFile";

// Written by the toolbar: its current database path, the logged-on user id ("-1" for nobody)
// and the master key.
inline constexpr char kToolbarPathObject[] = "ZorvaneFormBandFilePathMappingFile";
inline constexpr char kToolbarUserIdObject[] = "ZorvaneFormBandUserIDhMappingFile";
inline constexpr char kToolbarKeyObject[] = "ZorvaneFormBandUserStringMappingFile";

// The host program's command line: DB [KEY|NULL ID]. NULL stands for an empty master key. A
// key of "-" means the key is not on the command line (where every local user could read it)
// but comes through the inherited file descriptor named by kKeyFdVariable, read to its end.
inline constexpr char kNullKeyWord[] = "NULL";
inline constexpr char kKeyFromDescriptor[] = "-";
inline constexpr char kKeyFdVariable[] = "VAULTCORE_KEY_FD";

}  // namespace platform
