#pragma once
// Scene files: the text form of a scene, parsed into plain definitions the engine builds from.
//
// A scene NAME is the file scenes/NAME.scene, or every *.scene file of the folder scenes/NAME/ in
// name order (one file per area). Syntax, one declaration per line, `#` starts a comment:
//
//   screen X Y WIDTH HEIGHT                 the screen rectangle in world units (once per scene)
//   object NAME [key=value | flag]...       a live object
//   template NAME [key=value | flag]...     an object kept outside the live tree, to copy from
//   component CLASS on=OBJECT [autobind]    a component; its field lines follow, indented:
//       FIELD = NAME                        a reference to an object or template
//       FIELD = [NAME, NAME, ...]           an array of objects or of pictures
//
// With `autobind`, every reference field the class declares and the block does not give is bound to
// the object or template of the same name (arrays are always given).
//
// Object keys: parent=NAME (declared earlier; a template's parent is a template), active=true|false,
// pos=X,Y[,Z], rot=DEGREES, scale=X,Y[,Z], picture=NAME, text="UTF-8 with \n \t \" \\",
// button=OBJECT.Operation or button=OBJECT.Operation(INT), fade=SECONDS, motion=X,Y[,Z] (units per
// second), size=W,H (what a `taps` object covers, centred on it; without a size it covers the whole
// screen), and the flag `taps` (the object takes taps and covers what is drawn below it).
// Draw order is the hierarchy in declaration order: a parent, then its children, then its next sibling.

#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"

namespace plat::headless {

struct SourceLoc {
    std::shared_ptr<const std::string> file;  // one for every declaration of the file
    int line = 0;
    std::string str() const { return (file ? *file : std::string()) + ":" + std::to_string(line); }
};

struct ScreenRect {
    float x = -500, y = -1000, width = 1000, height = 2000;
    // Half-open in both axes, so neighbouring 1000-unit views never share a point.
    bool contains(float px, float py) const { return px >= x && px < x + width && py >= y && py < y + height; }
};

struct ButtonDef {
    std::string target;  // object carrying the component
    std::string operation;
    std::optional<int> argument;
};

struct ObjectDef {
    SourceLoc loc;
    std::string name;
    std::string parent;  // empty: a root
    bool isTemplate = false;
    bool active = true;
    Vec3 position{};
    float rotationZ = 0;
    Vec3 scale{1, 1, 1};
    std::string picture;
    std::string text;
    bool takesTaps = false;
    float width = 0, height = 0;  // 0: the whole screen
    double fadeSeconds = 0;  // 0: no fade
    Vec3 motion{};
    std::optional<ButtonDef> button;
};

struct FieldDef {
    SourceLoc loc;
    std::string field;
    bool isArray = false;
    std::vector<std::string> values;  // one value when not an array
};

struct ComponentDef {
    SourceLoc loc;
    std::string className;
    std::string object;
    bool autobind = false;
    std::vector<FieldDef> fields;
};

struct SceneDef {
    std::string name;
    ScreenRect screen;
    std::vector<ObjectDef> objects;  // in declaration order, templates included
    std::vector<ComponentDef> components;
};

// Every problem found, one per line, each "file:line: problem".
class SceneError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Adds the declarations of one file's text to `into`; `file` names it in errors.
void parseSceneText(std::string_view text, const std::string& file, SceneDef& into);

// Reads the scene NAME from `scenesDir` (a file NAME.scene or a folder NAME/).
SceneDef loadSceneFiles(const std::string& scenesDir, const std::string& name);

}  // namespace plat::headless
