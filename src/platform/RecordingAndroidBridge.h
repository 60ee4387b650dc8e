#pragma once
#include <cstddef>
#include <map>
#include <string>
#include <vector>

#include "platform/AndroidBridge.h"

// A bridge with no Android behind it: it answers the Intent calls the way the
// framework would, keeps a log of every call, and groups the calls into share
// requests, each ending where an activity is started. Back ends that carry a
// share out some other way derive from it and act in OnActivityStarted.
class RecordingAndroidBridge : public AndroidBridge {
public:
    struct Call {
        enum class Op { New, Call, CallStatic, GetStatic, Activity };
        Op op = Op::New;
        std::string className;  // New, CallStatic, GetStatic
        JavaObject target;      // Call
        std::string name;       // the method or the constant
        std::vector<JavaValue> args;
        JavaValue result;

        // One readable line, e.g. `#1.setType("text/plain")`.
        std::string Describe() const;
        static const char* OpName(Op op);
    };

    // What an activity was asked to show; a chooser is looked through to the
    // intent it wraps.
    struct StartedIntent {
        std::string action, type;
        std::map<std::string, std::string> extras;  // key constant value -> text
        std::string chooserTitle;                   // empty without a chooser
    };

    JavaObject NewObject(const std::string& className, const std::vector<JavaValue>& args) override;
    JavaValue CallMethod(JavaObject target, const std::string& method, const std::vector<JavaValue>& args) override;
    JavaValue CallStatic(const std::string& className, const std::string& method,
                         const std::vector<JavaValue>& args) override;
    JavaValue GetStaticField(const std::string& className, const std::string& field) override;
    JavaObject CurrentActivity() override;

    // The share requests completed since the last take, each as its calls.
    std::vector<std::vector<Call>> TakeRequests();

    std::vector<Call> calls;                  // every call so far
    std::vector<std::vector<Call>> requests;  // every completed request so far
    std::vector<StartedIntent> started;       // every activity start so far

    static std::string Describe(const JavaValue& v);
    static constexpr const char* kIntentClass = "android.content.Intent";

protected:
    virtual void OnActivityStarted(const StartedIntent& /*intent*/) {}

private:
    struct Intent {
        std::string action, type;
        std::map<std::string, std::string> extras;
        int wraps = 0;  // a chooser's target intent
        std::string chooserTitle;
    };
    JavaValue CallOnIntent(Intent& intent, const std::string& method, const std::vector<JavaValue>& args);
    void StartActivity(const std::vector<JavaValue>& args);
    JavaObject NewIntent();
    void Record(Call call);

    std::map<int, Intent> intents_;
    int activity_ = 0;
    int nextId_ = 1;
    std::vector<Call> pending_;
    std::size_t taken_ = 0;
};
