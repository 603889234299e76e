/* Drops files on an X window as a file manager does, through the XDND
   protocol (version 5): enter, one position inside the window, drop, then the
   file list handed over as text/uri-list when the target asks for it. Ends
   with status 0 once the target has said it took the drop, 1 when it
   refused it or gave no answer within five seconds.
   Usage: drop_files WINDOW-ID FILE... (FILE by its full path, of no
   characters that a URI escapes) */
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

enum { XdndVersion = 5, AnswerMilliseconds = 5000 };

static Display* display;
static Window source, target;
static Atom xdndSelection, uriList;

static Atom Intern(const char* name) { return XInternAtom(display, name, False); }

static void SendXdnd(const char* message, long l1, long l2, long l3, long l4) {
  XEvent event = {0};
  event.xclient.type = ClientMessage;
  event.xclient.window = target;
  event.xclient.message_type = Intern(message);
  event.xclient.format = 32;
  event.xclient.data.l[0] = (long)source;
  event.xclient.data.l[1] = l1;
  event.xclient.data.l[2] = l2;
  event.xclient.data.l[3] = l3;
  event.xclient.data.l[4] = l4;
  XSendEvent(display, target, False, NoEventMask, &event);
  XFlush(display);
}

static long Milliseconds(void) {
  struct timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  return now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

/* Hands over the file list for each request until the target's client
   message of this kind comes; returns it, or 0 when none came in time. */
static int AwaitXdnd(const char* message, const char* uris, XClientMessageEvent* answer) {
  const long end = Milliseconds() + AnswerMilliseconds;
  const Atom wanted = Intern(message);
  while (Milliseconds() < end) {
    if (!XPending(display)) {
      struct pollfd fd = {ConnectionNumber(display), POLLIN, 0};
      poll(&fd, 1, 50);
      continue;
    }
    XEvent event;
    XNextEvent(display, &event);
    if (event.type == SelectionRequest && event.xselectionrequest.selection == xdndSelection) {
      XSelectionRequestEvent* request = &event.xselectionrequest;
      XEvent notify = {0};
      notify.xselection.type = SelectionNotify;
      notify.xselection.requestor = request->requestor;
      notify.xselection.selection = request->selection;
      notify.xselection.target = request->target;
      notify.xselection.time = request->time;
      notify.xselection.property = None;
      if (request->target == uriList) {
        XChangeProperty(display, request->requestor, request->property, uriList, 8, PropModeReplace,
                        (const unsigned char*)uris, (int)strlen(uris));
        notify.xselection.property = request->property;
      }
      XSendEvent(display, request->requestor, False, NoEventMask, &notify);
      XFlush(display);
    } else if (event.type == ClientMessage && event.xclient.message_type == wanted) {
      *answer = event.xclient;
      return 1;
    }
  }
  return 0;
}

int main(int argc, char* argv[]) {
  if (argc < 3) {
    fprintf(stderr, "usage: %s WINDOW-ID FILE...\n", argv[0]);
    return 2;
  }
  display = XOpenDisplay(NULL);
  if (!display) {
    fprintf(stderr, "%s: cannot open the display\n", argv[0]);
    return 1;
  }
  target = (Window)strtoul(argv[1], NULL, 0);
  source = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  xdndSelection = Intern("XdndSelection");
  uriList = Intern("text/uri-list");

  /* The list: one file: URI a line, each ended by CR LF. */
  size_t size = 1;
  for (int i = 2; i < argc; ++i) size += strlen("file://") + strlen(argv[i]) + 2;
  char* uris = calloc(size, 1);
  for (int i = 2; i < argc; ++i) {
    strcat(uris, "file://");
    strcat(uris, argv[i]);
    strcat(uris, "\r\n");
  }

  XSetSelectionOwner(display, xdndSelection, source, CurrentTime);
  int x = 0, y = 0;
  Window child;
  XTranslateCoordinates(display, target, DefaultRootWindow(display), 100, 100, &x, &y, &child);
  SendXdnd("XdndEnter", (long)XdndVersion << 24, (long)uriList, None, None);
  SendXdnd("XdndPosition", 0, (long)x << 16 | y, CurrentTime, (long)Intern("XdndActionCopy"));
  XClientMessageEvent answer;
  int status = 1;
  if (!AwaitXdnd("XdndStatus", uris, &answer)) {
    fprintf(stderr, "%s: no XdndStatus from the window\n", argv[0]);
  } else if (!(answer.data.l[1] & 1)) {
    fprintf(stderr, "%s: the window takes no drop here\n", argv[0]);
    SendXdnd("XdndLeave", 0, 0, 0, 0);
  } else {
    SendXdnd("XdndDrop", 0, CurrentTime, 0, 0);
    if (!AwaitXdnd("XdndFinished", uris, &answer)) {
      fprintf(stderr, "%s: no XdndFinished from the window\n", argv[0]);
    } else if (!(answer.data.l[1] & 1)) {
      fprintf(stderr, "%s: the window refused the drop\n", argv[0]);
    } else {
      status = 0;
    }
  }
  free(uris);
  XDestroyWindow(display, source);
  XCloseDisplay(display);
  return status;
}
