#include "platform/desktop/focus/sway_focus_watcher.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <optional>

#include "core/settings/app_links.hpp"
#include "platform/desktop/focus/focus_log.hpp"

namespace kov {

namespace {

constexpr char kMagic[] = "i3-ipc";
constexpr qsizetype kMagicBytes = 6;
constexpr qsizetype kHeaderBytes = kMagicBytes + 8;
constexpr std::uint32_t kSubscribe = 2;
constexpr std::uint32_t kGetTree = 4;
constexpr std::uint32_t kWindowEvent = 0x80000003u;

QByteArray message(std::uint32_t type, const QByteArray& payload) {
  QByteArray out(kMagic, kMagicBytes);
  const auto length = static_cast<std::uint32_t>(payload.size());
  out.append(reinterpret_cast<const char*>(&length), 4);  // the compositor's byte order: ours
  out.append(reinterpret_cast<const char*>(&type), 4);
  return out + payload;
}

// One whole message at the front of `buffer`, taken off it; nothing when it is not all there.
// Says in `broken` why the front is not a message at all or longer than allowed.
std::optional<std::pair<std::uint32_t, QByteArray>> takeMessage(QByteArray& buffer, QString& broken) {
  if (buffer.size() < kHeaderBytes) return std::nullopt;
  if (!buffer.startsWith(QByteArray(kMagic, kMagicBytes))) {
    broken = QStringLiteral("what it sent is not its IPC's protocol");
    return std::nullopt;
  }
  std::uint32_t length = 0;
  std::uint32_t type = 0;
  std::memcpy(&length, buffer.constData() + kMagicBytes, 4);
  std::memcpy(&type, buffer.constData() + kMagicBytes + 4, 4);
  if (length > SwayFocusWatcher::kMaxMessageBytes) {
    broken = QStringLiteral("a message of %1 bytes announced, more than the %2 any window tree takes")
                 .arg(length)
                 .arg(SwayFocusWatcher::kMaxMessageBytes);
    return std::nullopt;
  }
  if (buffer.size() < kHeaderBytes + static_cast<qsizetype>(length)) return std::nullopt;
  QByteArray payload = buffer.mid(kHeaderBytes, length);
  buffer.remove(0, kHeaderBytes + length);
  return std::make_pair(type, std::move(payload));
}

void addId(std::vector<std::string>& ids, const QJsonValue& value) {
  if (!value.isString()) return;
  const std::string id = value.toString().toStdString();
  if (isValidAppId(id) && std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
}

// A window's ids: its app_id, else its X class and instance.
std::vector<std::string> idsOf(const QJsonObject& node) {
  std::vector<std::string> ids;
  addId(ids, node.value(QStringLiteral("app_id")));
  if (!ids.empty()) return ids;
  const QJsonObject x = node.value(QStringLiteral("window_properties")).toObject();
  addId(ids, x.value(QStringLiteral("class")));
  addId(ids, x.value(QStringLiteral("instance")));
  return ids;
}

bool isWindow(const QJsonObject& node) {
  return node.contains(QStringLiteral("app_id")) || node.contains(QStringLiteral("window_properties"));
}

// Every window of the tree, depth first; `focused` gets the focused one's ids.
void walk(const QJsonObject& node, std::vector<OpenApplication>& open, std::optional<std::vector<std::string>>& focused,
          int depth = 0) {
  if (depth > 64) return;  // a tree deeper than any layout nests: not walked further
  if (isWindow(node)) {
    const std::vector<std::string> ids = idsOf(node);
    if (node.value(QStringLiteral("focused")).toBool()) focused = ids;
    if (!ids.empty() && std::none_of(open.begin(), open.end(), [&](const auto& a) { return a.appId == ids.front(); })) {
      const std::string title = node.value(QStringLiteral("name")).toString().left(256).toStdString();
      open.push_back({ids.front(), title.empty() ? ids.front() : title});
    }
  }
  for (const QString& key : {QStringLiteral("nodes"), QStringLiteral("floating_nodes")}) {
    for (const QJsonValue child : node.value(key).toArray()) walk(child.toObject(), open, focused, depth + 1);
  }
}

}  // namespace

SwayFocusWatcher::SwayFocusWatcher(QString socketPath, QObject* parent, std::chrono::milliseconds handshake)
    : QObject(parent), path_(std::move(socketPath)) {
  // Nothing here waits for the compositor: a slow one must not hold the window's thread (the
  // exit, a --profile request). The connection, the subscription and the first window tree come
  // within one deadline, or following ends.
  deadline_.setSingleShot(true);
  connect(&deadline_, &QTimer::timeout, this,
          [this, handshake] { stop(QStringLiteral("no answer within %1 ms").arg(handshake.count())); });
  connect(&socket_, &QLocalSocket::connected, this, [this] {
    socket_.write(message(kSubscribe, R"(["window"])"));
    askTree();  // the window in front, and the windows open
  });
  connect(&socket_, &QLocalSocket::readyRead, this, &SwayFocusWatcher::readMessages);
  connect(&socket_, &QLocalSocket::disconnected, this,
          [this] { stop(QStringLiteral("the compositor closed the connection")); });
  connect(&socket_, &QLocalSocket::errorOccurred, this, [this] { stop(socket_.errorString()); });
  deadline_.start(handshake);
  socket_.connectToServer(path_);
}

SwayFocusWatcher::~SwayFocusWatcher() {
  disconnect(&socket_, nullptr, this, nullptr);  // its close is no news any more
  socket_.abort();
}

void SwayFocusWatcher::setListener(Listener listener) {
  listener_ = std::move(listener);
  reported_ = false;
  // While the hand-shake runs, its window tree reports the window in front.
  if (state_ == State::Following) askTree();
}

void SwayFocusWatcher::askTree() {
  if (treeAsked_) {
    treeAgain_ = true;  // once the answer on its way is in
    return;
  }
  treeAsked_ = true;
  socket_.write(message(kGetTree, {}));
}

void SwayFocusWatcher::stop(const QString& why) {
  if (state_ == State::Stopped) return;
  state_ = State::Stopped;
  deadline_.stop();
  buffer_.clear();
  open_.clear();
  qCDebug(lcFocus, "sway: no longer following the focus: %s", qPrintable(why));
  socket_.abort();
}

void SwayFocusWatcher::readMessages() {
  if (state_ == State::Stopped) return;
  buffer_.append(socket_.readAll());
  QString broken;
  std::optional<std::vector<std::string>> inFront;
  bool windowsChanged = false;
  while (auto next = takeMessage(buffer_, broken)) {
    const auto& [type, payload] = *next;
    const QJsonObject object = QJsonDocument::fromJson(payload).object();
    if (type == kSubscribe) {
      subscribed_ = object.value(QStringLiteral("success")).toBool();
      if (!subscribed_) broken = QStringLiteral("the compositor refused the subscription to window events");
    } else if (type == kGetTree) {
      std::vector<OpenApplication> open;
      std::optional<std::vector<std::string>> focused;
      walk(object, open, focused);
      open_ = std::move(open);
      inFront = focused.value_or(std::vector<std::string>{});
      treeAsked_ = false;
      if (treeAgain_) {
        treeAgain_ = false;
        windowsChanged = true;
      }
      if (state_ == State::Connecting && subscribed_) {
        state_ = State::Following;
        deadline_.stop();
        qCDebug(lcFocus, "sway: following window events at %s", qPrintable(path_));
      }
    } else if (type == kWindowEvent) {
      const QString change = object.value(QStringLiteral("change")).toString();
      const QJsonObject container = object.value(QStringLiteral("container")).toObject();
      if (change == QStringLiteral("focus")) {
        inFront = idsOf(container);
      } else if (change == QStringLiteral("close") && container.value(QStringLiteral("focused")).toBool()) {
        inFront = std::vector<std::string>{};
      }
      // The list of windows open follows windows that come, go or change their title.
      if (change == QStringLiteral("new") || change == QStringLiteral("close") || change == QStringLiteral("title"))
        windowsChanged = true;
    }
    if (!broken.isEmpty()) break;
  }
  if (!broken.isEmpty()) {
    stop(broken);  // a message longer than any real one, or not the protocol: not read further
    return;
  }
  if (windowsChanged && state_ == State::Following) askTree();
  // A burst of events is one report, of where it ended.
  if (inFront) report(std::move(*inFront));
}

void SwayFocusWatcher::report(std::vector<std::string> ids) {
  if (reported_ && ids == last_) return;
  reported_ = true;
  last_ = ids;
  if (listener_) listener_(std::move(ids));
}

std::vector<OpenApplication> SwayFocusWatcher::openApplications() {
  return state_ == State::Stopped ? std::vector<OpenApplication>{} : open_;
}

}  // namespace kov
