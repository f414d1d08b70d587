// The one application object of the process.
#include "application.h"

namespace eng {

namespace {
Application* current = nullptr;
}

Application::Application() {
  current = this;
}

Application::~Application() {
  if (current == this) current = nullptr;
}

Application* Application::instance() {
  return current;
}

}  // namespace eng
