// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "toolkit/TesselExport.h"
#include "toolkit/core/MControl.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace tessel {

/// Which factory a creation request reaches: a window's (dialogs, popups, menus) or a panel's.
enum class FactoryLevel { Window, Panel };

/// How a class's constructor takes the enabled flag of a creation request.
enum class EnabledRule {
    Given,  ///< the request's flag is passed on
    Always, ///< the control is made enabled whatever the request says
    None,   ///< the constructor takes only the visible flag; the control is enabled
};

/// The columns of the class table: which factories accept a class name, whether its constructor
/// takes the title, and how it takes the enabled flag.
struct ClassColumns {
    bool window = true;
    bool panel = true;
    bool title = true;
    EnabledRule enabled = EnabledRule::Given;
};

/// Makes controls by class name for the window and panel factories. The library's class table
/// (names, and what each factory accepts) lives here; each control class registers its maker from
/// its own source file with Register. A name in the table whose class has not registered a maker
/// creates nothing. Thread-safe.
class TESSEL_EXPORT ControlFactory {
public:
    /// Builds one control; `title` is null for classes that take none, `enabled` already follows
    /// the class's rule. The caller owns the result.
    using Maker = std::function<std::unique_ptr<MControl>(MObject* parent, UINT id, const CRect& rect,
                                                          const char16_t* title, BOOL visible, BOOL enabled)>;

    /// Registers the maker of a class. A name in the library's table takes the table's columns;
    /// any other name is a class of the program (or a test) that both factories accept with its
    /// title and enabled flag. Refused, with a log line, for an empty name or maker, for a name
    /// already registered (the first maker stays), and for the classes the factories never make
    /// (the scroll bars, the edit and text helpers, the window classes).
    static bool Register(const std::u16string& className, Maker maker);
    /// The same for a class outside the table with columns of its own.
    static bool Register(const std::u16string& className, Maker maker, ClassColumns columns);

    /// A new control of the class as the factory at `level` makes it, owned by the caller; null
    /// for an empty or unknown name, a name that factory does not accept, or a class not built.
    static std::unique_ptr<MControl> Create(FactoryLevel level, const std::u16string& className,
                                            MObject* parent, UINT id, const CRect& rect,
                                            const char16_t* title, BOOL visible, BOOL enabled);
    /// The window factory's Create.
    static std::unique_ptr<MControl> Create(const std::u16string& className, MObject* parent, UINT id,
                                            const CRect& rect, const char16_t* title, BOOL visible,
                                            BOOL enabled) {
        return Create(FactoryLevel::Window, className, parent, id, rect, title, visible, enabled);
    }

    /// The columns of a name: the table's, or those it was registered with; nothing otherwise.
    static std::optional<ClassColumns> Columns(const std::u16string& className);
    /// Whether a maker is registered for the name.
    static bool IsRegistered(const std::u16string& className);
    /// The registered class names, sorted.
    static std::vector<std::u16string> ClassNames();
};

} // namespace tessel
