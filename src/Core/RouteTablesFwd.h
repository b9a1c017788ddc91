#pragma once

// The features' route interfaces by name only, for headers that hand them on (Core/RouteTables.h
// holds them whole).
namespace zarv {

class CircleRoutes;
class HomeRoutes;
class ItemRoutes;
class JumpRoutes;
class MallRoutes;
class MessageRoutes;
class OrderRoutes;
class PostPageRoutes;
class ProfileRoutes;
class PublishRoutes;
struct RouteTables;
class ShellRoutes;
class WebRoutes;

}  // namespace zarv
