#include "DumpComparison.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <regex>

namespace sim {

// Where a node lies: the page it is on, the path to it and its parent's origin in window points.
struct DumpComparison::Place {
    std::string page;
    std::string path;
    double x = 0, y = 0;
    bool pulsing = false;  // inside a view of Rules::pulsing
};

namespace {

std::string dumpNodeName(const fnd::Value& node) {
    std::string name = node.get("class").stringValue();
    const auto& text = node.get("text").stringValue();
    if (text.empty()) return name;
    if (text.size() <= 40) return name + " " + fnd::Value(text).toJSON();
    size_t cut = 40;  // not inside a UTF-8 sequence
    while (cut > 0 && (static_cast<unsigned char>(text[cut]) & 0xC0) == 0x80) --cut;
    return name + " " + fnd::Value(text.substr(0, cut) + "…").toJSON();
}

std::string dumpFrameJSON(double x, double y, double w, double h) {
    auto num = [](double v) { return fnd::Value(std::round(v * 100) / 100).toJSON(); };
    return "{x " + num(x) + ", y " + num(y) + ", w " + num(w) + ", h " + num(h) + "}";
}

// The text with the digits of its clock times and dates as '#'.
std::string dumpTimesAsForms(const std::string& text) {
    static const std::regex time(R"(\d{4}-\d{1,2}-\d{1,2}|\d{1,2}:\d{2}(:\d{2})?|\d{1,2}-\d{1,2})");
    std::string out;
    auto last = text.cbegin();
    for (std::sregex_iterator it(text.begin(), text.end(), time), end; it != end; ++it) {
        out.append(last, text.cbegin() + it->position());
        for (char c : it->str()) out += std::isdigit(static_cast<unsigned char>(c)) ? '#' : c;
        last = text.cbegin() + it->position() + it->length();
    }
    out.append(last, text.cend());
    return out;
}

// The key children are matched by where their numbers differ: the class, the page a page's root
// view shows and the text (its times by their form where Rules::timesOfDay says so).
std::string dumpMatchKey(const fnd::Value& node, bool timesByForm) {
    const auto& text = node.get("text").stringValue();
    return node.get("class").stringValue() + "|" + node.get("page").stringValue() + "|" +
           (timesByForm ? dumpTimesAsForms(text) : text);
}

// The children top to bottom, left to right (the tree's order where they share a place): a table
// keeps its cells in the order it happened to dequeue them, which no one sees.
std::vector<fnd::Value> dumpChildrenInReadingOrder(const fnd::Value& node) {
    auto children = node.get("children").items();
    std::stable_sort(children.begin(), children.end(), [](const fnd::Value& l, const fnd::Value& r) {
        const auto &fl = l.get("frame"), &fr = r.get("frame");
        const double ly = fl.get("y").doubleValue(), ry = fr.get("y").doubleValue();
        if (ly != ry) return ly < ry;
        return fl.get("x").doubleValue() < fr.get("x").doubleValue();
    });
    return children;
}

// The views that pulse on a timer of their own, for both kinds of comparison.
const std::vector<std::string>& dumpPulsingClasses() {
    static const std::vector<std::string> classes{"PhotoTagView"};
    return classes;
}

}  // namespace

DumpComparison::Rules DumpComparison::acrossClocks() {
    Rules rules;
    rules.pulsing = dumpPulsingClasses();
    rules.textlessGeometry = false;
    rules.frameTolerance = 8;
    rules.timesOfDay = false;
    return rules;
}

DumpComparison::Rules DumpComparison::acrossBuilds() {
    Rules rules;
    rules.pulsing = dumpPulsingClasses();
    return rules;
}

bool DumpComparison::sameText(const fnd::Value& a, const fnd::Value& b) const {
    const auto &ta = a.get("text").stringValue(), &tb = b.get("text").stringValue();
    if (ta == tb) return true;
    return rules_.timesOfDay && dumpTimesAsForms(ta) == dumpTimesAsForms(tb);
}

std::string DumpComparison::Difference::toString() const {
    std::string s = path + ": " + what;
    if (what == "view") return s + (a.empty() ? " only in the second: " + b : " only in the first: " + a);
    return s + " " + a + " / " + b;
}

std::vector<DumpComparison::Difference> DumpComparison::compare(const fnd::Value& a, const fnd::Value& b) const {
    std::vector<Difference> out;
    compareNodes(a, b, Place{}, Place{}, out);
    return out;
}

void DumpComparison::compareNodes(const fnd::Value& a, const fnd::Value& b, const Place& parentA,
                                  const Place& parentB, std::vector<Difference>& out) const {
    Place here{parentA.page, parentA.path.empty() ? dumpNodeName(a) : parentA.path + "/" + dumpNodeName(a), 0, 0,
               parentA.pulsing};
    if (!a.get("page").isNil()) {
        here.page = a.get("page").stringValue();
        here.path = dumpNodeName(a);
    }
    auto differ = [&](const char* what, std::string sideA, std::string sideB) {
        out.push_back({here.page, here.path, what, std::move(sideA), std::move(sideB)});
    };
    for (const char* key : {"class", "page", "hidden"})
        if (a.get(key).toJSON() != b.get(key).toJSON()) differ(key, a.get(key).toJSON(), b.get(key).toJSON());
    if (!sameText(a, b)) differ("text", a.get("text").toJSON(), b.get("text").toJSON());

    const auto &fa = a.get("frame"), &fb = b.get("frame");
    const double ax = fa.get("x").doubleValue(), ay = fa.get("y").doubleValue();
    const double bx = fb.get("x").doubleValue(), by = fb.get("y").doubleValue();
    const bool hasText = !a.get("text").stringValue().empty();
    const bool placed = hasText || (rules_.textlessGeometry && !parentA.pulsing);
    if (placed) {
        // With every view placed, a frame counts from its parent's origin: a container that moved
        // is one difference, not one for each view in it.
        const bool relative = rules_.textlessGeometry;
        const double rax = relative ? ax - parentA.x : ax, ray = relative ? ay - parentA.y : ay;
        const double rbx = relative ? bx - parentB.x : bx, rby = relative ? by - parentB.y : by;
        const double aw = fa.get("width").doubleValue(), ah = fa.get("height").doubleValue();
        const double bw = fb.get("width").doubleValue(), bh = fb.get("height").doubleValue();
        const double t = rules_.frameTolerance;
        if (std::abs(rax - rbx) > t || std::abs(ray - rby) > t || std::abs(aw - bw) > t || std::abs(ah - bh) > t)
            differ("frame", dumpFrameJSON(ax, ay, aw, ah), dumpFrameJSON(bx, by, bw, bh));
        if (std::abs(a.get("alpha").doubleValue() - b.get("alpha").doubleValue()) > rules_.alphaTolerance)
            differ("alpha", a.get("alpha").toJSON(), b.get("alpha").toJSON());
    }
    // What is hidden in both is seen in neither.
    if (a.get("hidden").boolValue() && b.get("hidden").boolValue()) return;

    const auto& cls = a.get("class").stringValue();
    if (std::find(rules_.pulsing.begin(), rules_.pulsing.end(), cls) != rules_.pulsing.end()) here.pulsing = true;
    Place nextA = here, nextB = here;
    nextA.x = ax, nextA.y = ay;
    nextB.x = bx, nextB.y = by;
    // Inside a pulsing view the order stays the tree's: a ring that grows moves by its place.
    const auto as = here.pulsing ? a.get("children").items() : dumpChildrenInReadingOrder(a);
    const auto bs = here.pulsing ? b.get("children").items() : dumpChildrenInReadingOrder(b);
    if (as.size() == bs.size()) {
        for (size_t i = 0; i < as.size(); ++i) compareNodes(as[i], bs[i], nextA, nextB, out);
        return;
    }
    // Children differ in number: match them along the longest common subsequence of their keys.
    const size_t n = as.size(), m = bs.size();
    std::vector<std::string> keysA(n), keysB(m);
    for (size_t k = 0; k < n; ++k) keysA[k] = dumpMatchKey(as[k], rules_.timesOfDay);
    for (size_t k = 0; k < m; ++k) keysB[k] = dumpMatchKey(bs[k], rules_.timesOfDay);
    std::vector<std::vector<unsigned>> lcs(n + 1, std::vector<unsigned>(m + 1, 0));
    for (size_t i = n; i-- > 0;)
        for (size_t j = m; j-- > 0;)
            lcs[i][j] = keysA[i] == keysB[j] ? lcs[i + 1][j + 1] + 1 : std::max(lcs[i + 1][j], lcs[i][j + 1]);
    size_t i = 0, j = 0;
    auto onlyIn = [&](const fnd::Value& node, bool first) {
        if (node.get("hidden").boolValue()) return;  // made on one side only, seen on neither
        std::string side = dumpNodeName(node);
        out.push_back({here.page, here.path, "view", first ? side : "", first ? "" : side});
    };
    while (i < n || j < m) {
        if (i < n && j < m && keysA[i] == keysB[j]) {
            compareNodes(as[i++], bs[j++], nextA, nextB, out);
        } else if (j < m && (i == n || lcs[i][j + 1] >= lcs[i + 1][j])) {
            onlyIn(bs[j++], false);
        } else {
            onlyIn(as[i++], true);
        }
    }
}

}  // namespace sim
