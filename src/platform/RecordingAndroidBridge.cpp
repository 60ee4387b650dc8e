/*
 * Answers Android calls from memory and logs each one, so a share can be followed without a
 * device. Objects are plain ids from one counter starting at 1, and intents also keep their
 * action, type and extras in a map under that id. Each public call works out its result first and
 * then passes a finished entry to Record, which files it in the full log and in the request being
 * gathered. Calling startActivity on the current activity closes that request, and only then is
 * the intent looked up and handed to OnActivityStarted.
 */
#include "platform/RecordingAndroidBridge.h"

namespace {
// The Intent constants the game reads, with the values Android gives them.
const std::map<std::string, std::string>& IntentConstants() {
    static const std::map<std::string, std::string> constants = {
        {"ACTION_SEND", "android.intent.action.SEND"},     {"ACTION_VIEW", "android.intent.action.VIEW"},
        {"ACTION_CHOOSER", "android.intent.action.CHOOSER"}, {"EXTRA_SUBJECT", "android.intent.extra.SUBJECT"},
        {"EXTRA_TITLE", "android.intent.extra.TITLE"},     {"EXTRA_TEXT", "android.intent.extra.TEXT"},
        {"EXTRA_INTENT", "android.intent.extra.INTENT"},
    };
    return constants;
}

// Keeps a logged string on one line: a newline becomes a backslash and an n, and quotes and
// backslashes get a backslash in front, so a real newline and a typed \n stay distinct. Other
// control characters pass through unchanged.
std::string QuoteText(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
        if (c == '"' || c == '\\') out += '\\';
        if (c == '\n') {
            out += "\\n";
            continue;
        }
        out += c;
    }
    return out + "\"";
}

std::string Arguments(const std::vector<JavaValue>& args) {
    std::string out = "(";
    for (std::size_t i = 0; i < args.size(); ++i) out += (i ? ", " : "") + RecordingAndroidBridge::Describe(args[i]);
    return out + ")";
}

const std::string* TextOf(const JavaValue& v) { return std::get_if<std::string>(&v); }
}  // namespace

std::string RecordingAndroidBridge::Describe(const JavaValue& v) {
    if (std::holds_alternative<std::monostate>(v)) return "null";
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (auto* i = std::get_if<int>(&v)) return std::to_string(*i);
    if (auto* s = std::get_if<std::string>(&v)) return QuoteText(*s);
    // The alternatives above are ruled out by now; std::get would throw if the value held anything
    // but a JavaObject.
    return "#" + std::to_string(std::get<JavaObject>(v).id);
}

const char* RecordingAndroidBridge::Call::OpName(Op op) {
    switch (op) {
        case Op::New: return "new";
        case Op::Call: return "call";
        case Op::CallStatic: return "static_call";
        case Op::GetStatic: return "static_field";
        case Op::Activity: return "activity";
    }
    return "?";
}

std::string RecordingAndroidBridge::Call::Describe() const {
    // A null result adds nothing to the line. The local hides the member of the same name, hence
    // this->result.
    std::string result = std::holds_alternative<std::monostate>(this->result)
                             ? ""
                             : " -> " + RecordingAndroidBridge::Describe(this->result);
    switch (op) {
        case Op::New: return "new " + className + Arguments(args) + result;
        case Op::Call: return "#" + std::to_string(target.id) + "." + name + Arguments(args) + result;
        case Op::CallStatic: return className + "." + name + Arguments(args) + result;
        case Op::GetStatic: return className + "." + name + result;
        case Op::Activity: return "currentActivity" + result;
    }
    return "?";
}

// Being in intents_ is what makes an id an intent: CallMethod, CallStatic and StartActivity all
// decide by that lookup.
JavaObject RecordingAndroidBridge::NewIntent() {
    JavaObject o{nextId_++};
    intents_[o.id] = Intent{};
    return o;
}

JavaObject RecordingAndroidBridge::NewObject(const std::string& className, const std::vector<JavaValue>& args) {
    JavaObject o = className == kIntentClass ? NewIntent() : JavaObject{nextId_++};
    Record({Call::Op::New, className, {}, "", args, o});
    return o;
}

JavaValue RecordingAndroidBridge::CallOnIntent(Intent& intent, const std::string& method,
                                               const std::vector<JavaValue>& args) {
    // Null when there is no argument or the first is not text; the setters then change nothing,
    // though CallMethod still logs the call.
    const std::string* first = args.size() > 0 ? TextOf(args[0]) : nullptr;
    if (method == "setAction" && first) intent.action = *first;
    if (method == "setType" && first) intent.type = *first;
    if (method == "putExtra" && first && args.size() == 2) {
        const std::string* text = TextOf(args[1]);
        // Text is stored raw, since Describe would add quotes and escapes to what gets shared;
        // other values are stored in their log form, e.g. true or 42.
        intent.extras[*first] = text ? *text : Describe(args[1]);
    }
    return std::monostate{};
}

void RecordingAndroidBridge::StartActivity(const std::vector<JavaValue>& args) {
    const JavaObject* o = args.size() == 1 ? std::get_if<JavaObject>(&args[0]) : nullptr;
    auto it = o ? intents_.find(o->id) : intents_.end();
    // An argument that is not a known intent starts nothing, although the call has already been
    // logged and has closed its request.
    if (it == intents_.end()) return;
    const Intent* shown = &it->second;
    std::string title;
    // One level of chooser is looked through. If #2 wraps #1 with the title "Share", the start
    // reports the action, type and extras of #1 together with "Share".
    if (shown->wraps) {
        title = shown->chooserTitle;
        auto inner = intents_.find(shown->wraps);
        if (inner == intents_.end()) return;
        shown = &inner->second;
    }
    StartedIntent s{shown->action, shown->type, shown->extras, title};
    started.push_back(s);
    // Passes the local copy, so the reference stays good even if the handler causes `started` to
    // grow.
    OnActivityStarted(s);
}

JavaValue RecordingAndroidBridge::CallMethod(JavaObject target, const std::string& method,
                                             const std::vector<JavaValue>& args) {
    JavaValue result;
    if (auto it = intents_.find(target.id); it != intents_.end()) result = CallOnIntent(it->second, method, args);
    // An activity_ of 0 means CurrentActivity has not been called yet, so no target can count as
    // the activity. Record tests the same condition to end a request; keep the two in step.
    bool starts = target.id == activity_ && activity_ != 0 && method == "startActivity";
    Record({Call::Op::Call, "", target, method, args, result});
    // The log shows the request complete before anything acts on it.
    if (starts) StartActivity(args);
    return result;
}

JavaValue RecordingAndroidBridge::CallStatic(const std::string& className, const std::string& method,
                                             const std::vector<JavaValue>& args) {
    JavaValue result;
    const JavaObject* target = args.size() == 2 ? std::get_if<JavaObject>(&args[0]) : nullptr;
    if (className == kIntentClass && method == "createChooser" && target && intents_.count(target->id)) {
        JavaObject chooser = NewIntent();
        Intent& c = intents_[chooser.id];
        c.action = IntentConstants().at("ACTION_CHOOSER");
        // The chooser holds the target's id, not a copy, so extras put on the target after this
        // call still show when the chooser starts.
        c.wraps = target->id;
        if (const std::string* title = TextOf(args[1])) c.chooserTitle = *title;
        result = chooser;
    }
    Record({Call::Op::CallStatic, className, {}, method, args, result});
    return result;
}

JavaValue RecordingAndroidBridge::GetStaticField(const std::string& className, const std::string& field) {
    JavaValue result;
    if (className == kIntentClass) {
        // An unknown constant is not an error: the result keeps its default value and the read is
        // logged all the same.
        auto it = IntentConstants().find(field);
        if (it != IntentConstants().end()) result = it->second;
    }
    Record({Call::Op::GetStatic, className, {}, field, {}, result});
    return result;
}

JavaObject RecordingAndroidBridge::CurrentActivity() {
    // The id is drawn on first use and kept, so every later call returns the same activity.
    if (activity_ == 0) activity_ = nextId_++;
    JavaObject o{activity_};
    Record({Call::Op::Activity, "", {}, "", {}, o});
    return o;
}

void RecordingAndroidBridge::Record(Call call) {
    bool ends = call.op == Call::Op::Call && activity_ != 0 && call.target.id == activity_ &&
                call.name == "startActivity";
    calls.push_back(call);
    pending_.push_back(std::move(call));
    if (ends) {
        requests.push_back(std::move(pending_));
        // A moved-from vector has no promised contents; clearing it makes the next request start
        // empty.
        pending_.clear();
    }
}

// Copies the tail from taken_ on and leaves `requests` whole: with 3 completed and 1 taken, it
// returns the last 2. `requests` must not shrink below taken_, or the range would be invalid.
std::vector<std::vector<RecordingAndroidBridge::Call>> RecordingAndroidBridge::TakeRequests() {
    std::vector<std::vector<Call>> out(requests.begin() + static_cast<std::ptrdiff_t>(taken_), requests.end());
    taken_ = requests.size();
    return out;
}
