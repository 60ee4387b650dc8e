#pragma once
#include <string>
#include <variant>
#include <vector>

// A Java object on the far side of the bridge, known by a handle the bridge gives out.
struct JavaObject {
    int id = 0;
    bool operator==(const JavaObject&) const = default;
};

// A value passed to or returned from Java: nothing (void or null), a boolean,
// an int, a string or an object.
using JavaValue = std::variant<std::monostate, bool, int, std::string, JavaObject>;

// The engine's bridge to the Android framework: Java classes and objects
// reached by name, as the share sheet needs them.
class AndroidBridge {
public:
    virtual ~AndroidBridge() = default;
    // `new className(args...)`.
    virtual JavaObject NewObject(const std::string& className, const std::vector<JavaValue>& args) = 0;
    // `target.method(args...)`.
    virtual JavaValue CallMethod(JavaObject target, const std::string& method, const std::vector<JavaValue>& args) = 0;
    // `className.method(args...)`, a static method.
    virtual JavaValue CallStatic(const std::string& className, const std::string& method,
                                 const std::vector<JavaValue>& args) = 0;
    // The value of a class constant, `className.field`.
    virtual JavaValue GetStaticField(const std::string& className, const std::string& field) = 0;
    // The activity the game runs in.
    virtual JavaObject CurrentActivity() = 0;
};
