#pragma once
// Registration scripts in the registrar text format, run on the registry stand-in.
//
//   HKCR
//   {
//       NoRemove CLSID
//       {
//           ForceRemove {77C4F138-832D-424e-B411-B74E1698C97A} = s 'Name'
//           {
//               InprocServer32 = s '%MODULE%'
//               {
//                   val ThreadingModel = s 'Apartment'
//               }
//               'Programmable'
//           }
//       }
//   }
//
// Roots are HKCR, HKCU and HKLM (or their HKEY_ names). A key is a bare word (anything up to
// white space) or a quoted name ('' stands for one quote); `= s 'text'` sets its default value
// to a string, `= d 123` (or d '123', d '0x7B') to a 32-bit number; `val Name = ...` sets a named
// value; a block in braces holds the key's subkeys and values. Flags before a key:
//   NoRemove     the key stays on unregistration (what the script put below it goes);
//   ForceRemove  the key is deleted with its whole tree before it is written, and on
//                unregistration;
//   Delete       the key is deleted with its tree on registration (and left alone otherwise).
// Other keys are deleted on unregistration once nothing is left below them. %NAME% stands for
// the caller's replacement value (names match without regard to case); %% is one "%". A
// replacement value is taken as it stands: it never changes the script's structure.
#include "platform/win/com/hresult.h"
#include "platform/win/registry.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace platform {

using Replacements = std::vector<std::pair<std::string, std::string>>;

// A parsed script. Parsing checks the whole script, so a faulty script writes nothing.
class RegistrarScript {
public:
    struct Value {
        std::string name;  // "" for the default value
        bool isDword = false;
        std::string text;
        uint32_t number = 0;
    };
    enum class Flag { None, NoRemove, ForceRemove, Delete };
    struct Key {
        std::string name;
        Flag flag = Flag::None;
        std::vector<Value> values;  // the default value first, when the script sets one
        std::vector<Key> subkeys;
    };
    struct Root {
        Hive hive = Hive::ClassesRoot;
        std::vector<Key> keys;
    };

    // The parsed script, or null with `error` set to "line N: what is wrong".
    static std::unique_ptr<RegistrarScript> Parse(const std::string& text,
                                                  const Replacements& replacements,
                                                  std::string* error);

    // Writes the script's keys and values. When a write fails, what was written is removed
    // again and the failure is returned.
    HRESULT Register() const;
    // Removes them, following the flags. Keys already missing are no failure, so removing
    // twice succeeds.
    HRESULT Unregister() const;

    const std::vector<Root>& roots() const { return roots_; }

private:
    std::vector<Root> roots_;
};

// Parses and runs `script` in one step. A script that does not parse gives DISP_E_EXCEPTION
// (with the reason in `error`, when given) and touches nothing.
HRESULT RunRegistrarScript(const std::string& script, const Replacements& replacements,
                           bool doRegister, std::string* error = nullptr);

}  // namespace platform
