#include "platform/desktop/focus/sway_focus_watcher.hpp"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QtEndian>
#include <algorithm>
#include <cstring>
#include <optional>

#include "core/settings/app_profiles.hpp"

namespace kov {

namespace {

constexpr char kMagic[] = "i3-ipc";
constexpr qsizetype kMagicBytes = 6;
constexpr qsizetype kHeaderBytes = kMagicBytes + 8;
constexpr std::uint32_t kSubscribe = 2;
constexpr std::uint32_t kGetTree = 4;
constexpr std::uint32_t kWindowEvent = 0x80000003u;
constexpr int kAnswerMs = 1000;

QByteArray message(std::uint32_t type, const QByteArray& payload) {
  QByteArray out(kMagic, kMagicBytes);
  const auto length = static_cast<std::uint32_t>(payload.size());
  out.append(reinterpret_cast<const char*>(&length), 4);  // the compositor's byte order: ours
  out.append(reinterpret_cast<const char*>(&type), 4);
  return out + payload;
}

// One whole message at the front of `buffer`, taken off it; nothing when it is not all there.
// Sets `broken` when the front is not a message at all or longer than allowed.
std::optional<std::pair<std::uint32_t, QByteArray>> takeMessage(QByteArray& buffer, bool& broken) {
  if (buffer.size() < kHeaderBytes) return std::nullopt;
  if (!buffer.startsWith(QByteArray(kMagic, kMagicBytes))) {
    broken = true;
    return std::nullopt;
  }
  std::uint32_t length = 0;
  std::uint32_t type = 0;
  std::memcpy(&length, buffer.constData() + kMagicBytes, 4);
  std::memcpy(&type, buffer.constData() + kMagicBytes + 4, 4);
  if (length > SwayFocusWatcher::kMaxMessageBytes) {
    broken = true;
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

SwayFocusWatcher::SwayFocusWatcher(QString socketPath, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)) {
  connect(&socket_, &QLocalSocket::readyRead, this, &SwayFocusWatcher::readMessages);
  connect(&socket_, &QLocalSocket::disconnected, this, [this] { subscribed_ = false; });
  socket_.connectToServer(path_);
  if (!socket_.waitForConnected(kAnswerMs)) return;
  socket_.write(message(kSubscribe, R"(["window"])"));
  // The answer to the subscription comes first: wait for it, so that available() is true from
  // the start where the compositor takes it.
  while (!subscribed_ && socket_.state() == QLocalSocket::ConnectedState && socket_.waitForReadyRead(kAnswerMs)) {
    readMessages();
  }
}

void SwayFocusWatcher::setListener(Listener listener) {
  listener_ = std::move(listener);
  reported_ = false;
  if (available()) socket_.write(message(kGetTree, {}));  // the window in front now
}

void SwayFocusWatcher::readMessages() {
  buffer_.append(socket_.readAll());
  bool broken = false;
  std::optional<std::vector<std::string>> inFront;
  while (auto next = takeMessage(buffer_, broken)) {
    const auto& [type, payload] = *next;
    if (type == kSubscribe) {
      subscribed_ = QJsonDocument::fromJson(payload).object().value(QStringLiteral("success")).toBool();
      continue;
    }
    const QJsonObject object = QJsonDocument::fromJson(payload).object();
    if (type == kGetTree) {
      std::vector<OpenApplication> open;
      std::optional<std::vector<std::string>> focused;
      walk(object, open, focused);
      inFront = focused.value_or(std::vector<std::string>{});
    } else if (type == kWindowEvent) {
      const QString change = object.value(QStringLiteral("change")).toString();
      const QJsonObject container = object.value(QStringLiteral("container")).toObject();
      if (change == QStringLiteral("focus")) {
        inFront = idsOf(container);
      } else if (change == QStringLiteral("close") && container.value(QStringLiteral("focused")).toBool()) {
        inFront = std::vector<std::string>{};
      }
    }
  }
  if (broken) {
    // Not the protocol, or a message longer than any real one: stop listening.
    buffer_.clear();
    subscribed_ = false;
    socket_.abort();
  }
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
  std::vector<OpenApplication> open;
  if (!available()) return open;
  // A connection of its own, so that the reply is not mixed with the events.
  QLocalSocket query;
  query.connectToServer(path_);
  if (!query.waitForConnected(kAnswerMs)) return open;
  query.write(message(kGetTree, {}));
  QByteArray buffer;
  bool broken = false;
  std::optional<std::pair<std::uint32_t, QByteArray>> reply;
  while (!reply && !broken && query.waitForReadyRead(kAnswerMs)) {
    buffer.append(query.readAll());
    reply = takeMessage(buffer, broken);
  }
  if (!reply || reply->first != kGetTree) return open;
  std::optional<std::vector<std::string>> focused;
  walk(QJsonDocument::fromJson(reply->second).object(), open, focused);
  return open;
}

}  // namespace kov
