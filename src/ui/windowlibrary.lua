-- The window library: what every window script's state holds before the game's dialogs run in
-- it. Run once by TWindowScript's constructor under the chunk name "gScreenInit"; from then on
-- its functions run inside the script's coroutine.
--
-- Constants for dialog files, the declarative dialog tables (a window type's name called on a
-- table answers a function that makes the window and then its children, the functions in the
-- table's array part) and the modal loop: DoModal pushes a modal, runs a dialog file under it and
-- waits, message by message, until that modal closes, then answers what the dialog left in
-- gReturnValue.
--
-- Messages that arrive while the script is busy wait in gMessageQueue (served newest first) and
-- commands in gCommandQueue; the native side appends to both.

LUA_PATH = "?;../?;../../?"

kHAlignLeft = 0
kHAlignCenter = 1
kHAlignRight = 2
kVAlignTop = 0
kVAlignCenter = 4
kVAlignBottom = 8

-- Button kinds.
kPush = 0
kToggle = 1
kRadio = 2

-- Every layer of a layered window.
kAllLayers = -1

-- Coordinates that mean "centred in the parent" and "against the parent's far edge".
kCenter = 80000
kMax = 160000

kDefault = 128

kPushButtonAlignment = kHAlignCenter + kVAlignCenter
kRadioButtonAlignment = kHAlignLeft + kVAlignCenter
kToggleButtonAlignment = kHAlignCenter + kVAlignCenter

-- Message types.
kGeneric = 0
kCloseWindow = kGeneric + 1
kDefaultAction = kCloseWindow + 1
kButtonPress = kDefaultAction + 1
kPressAnyKey = kButtonPress + 1
kQuitNow = kPressAnyKey + 1
kModalClosed = kQuitNow + 1
kTextEditChanged = kModalClosed + 1
kCommandOnly = kTextEditChanged + 1
kSliderValChanged = kCommandOnly + 1
kSliderMouseUp = kSliderValChanged + 1
kSliderPageUp = kSliderMouseUp + 1
kSliderPageDown = kSliderPageUp + 1
kUserMessageBase = 1000

-- Game-state keys.
kCmdLine = "cmdline"
kLevel = "level"
kSubLevel = "sublevel"
kPause = "pause"
kMute = "mute"
kBreakNow = "breaknow"
kScore = "score"
kGameMode = "gamemode"
kGameOver = "gameover"
kRestartButton = "restartbutton"
kSystemMode = "systemmode"

gReturnValue = nil

-- Setting keys.
kCheatMode = "cheatmode"
kComputerId = "computerid"
kInstallKey = "installkey"
kGameName = "gamename"
kGameVersion = "version"
kEncryptionKey = "encryptionkey"
kHiscoreLocalOnly = "hiscorelocal"
kHiscoreAnonymous = "hiscoreanon"

idtable = {}
gParent = {}
gCurrentDefaultStyle = {}
gCurID = 100
gBeginGroup = 0
-- Modal identifiers whose closing was seen while another modal was waited for.
gClosedWindows = {}
gCommandQueue = {}
gMessageQueue = {}
gDialogTable = {}

-- A style's "parent" chain is followed this far (as the native style look-up does), so a chain
-- that loops ends.
local kMaxParentLinks = 32

function Color(r, g, b, a)
    if a then
        return { r / 255, g / 255, b / 255, a / 255 }
    end
    return { r / 255, g / 255, b / 255, 1 }
end

function FColor(r, g, b, a)
    if a then
        return { r, g, b, a }
    end
    return { r, g, b, 1 }
end

function Push(value)
    table.insert(gParent, 1, value)
end

function Pop()
    table.remove(gParent, 1)
end

-- Makes the window of a table, then its children under it.
function DoWindow(t)
    t.beginGroup = gBeginGroup
    gBeginGroup = 0
    GenericCreate(t)
    MakeDialog(t)
    PopWindow()
end

function DoDialogCommand(index, value)
    value()
end

-- Runs a table's children under the current window; a style a child sets lasts until the table
-- is done.
function MakeDialog(t)
    local style = gCurrentDefaultStyle
    if t.name and t.name ~= "" then
        SetWindowName(t.name)
    end
    table.foreachi(t, DoDialogCommand)
    typename = t.typename
    SetDefaultStyle(style)
    if typename then
        PostCreate(t, typename)
    end
end

-- A hook dialog code may redefine: called with the type name and the table of every window
-- described.
function Creating(typeName, t)
end

function SetBeginGroup(ignored)
    gBeginGroup = 1
end

-- The next window made starts a group (of radio buttons).
function BeginGroup()
    return function()
        SetBeginGroup()
    end
end

-- The table's own value for the key; else, on a first call, the current default style's and its
-- "parent" chain's. A value of false counts as absent.
function GetTag(t, key, ...)
    if t[key] then
        return t[key]
    end
    local style
    if not arg[1] then
        style = gCurrentDefaultStyle
    else
        style = t.parent
    end
    local links = 0
    while style do
        if style[key] then
            return style[key]
        end
        if links == kMaxParentLinks then
            return nil
        end
        links = links + 1
        style = style.parent
    end
    return nil
end

function SetDefaultStyle(style)
    gCurrentDefaultStyle = style
end

function SetStyle(style)
    return function()
        SetDefaultStyle(style)
    end
end

-- The style goes on top of the default style in force when the dialog runs it.
function AppendStyle(style)
    return function()
        style.parent = gCurrentDefaultStyle
        SetDefaultStyle(style)
    end
end

function SetFocus(name)
    RealSetFocus(name)
end

function SetDefault(ignored)
    return function()
    end
end

-- n places spread evenly across the width of the window made last.
function DistributeX(n)
    divisor = n + 1
    d = {}
    for i = 1, n do
        d[i] = i / divisor * gDialogWidth
    end
    return d
end

function DistributeY(n)
    local parts = n + 1
    local places = {}
    for i = 1, n do
        places[i] = i / parts * gDialogHeight
    end
    return places
end

-- Waits until the modal of the identifier has closed. Other modals' closings seen on the way are
-- remembered, so that their own waits end at once; every other message is dropped.
function WaitForCloseMessage(id)
    while true do
        local msg = WaitForMessage()
        if msg then
            gLastMessage = msg
            if msg.type == kModalClosed then
                if msg.name == id then
                    return
                end
                gClosedWindows[msg.name] = true
            end
        end
        if gClosedWindows[id] then
            gClosedWindows[id] = nil
            return
        end
    end
end

-- Runs a dialog file's chunk protected, in a coroutine of its own: what it yields (a wait for a
-- message in its body) is passed on to the script's coroutine, and what resumes that is passed
-- back. Answers true, or false and the error (a missing file, a syntax error, a run-time error).
local function RunDialogFile(file)
    local chunk, loadError = loadfile("assets/" .. file)
    if not chunk then
        return false, loadError
    end
    local body = coroutine.create(chunk)
    local ok, value = coroutine.resume(body)
    while ok and coroutine.status(body) ~= "dead" do
        local message, command = coroutine.yield(value)
        ok, value = coroutine.resume(body, message, command)
    end
    return ok, value
end

-- Shows the dialog of the file as the top modal and answers what it returned (through
-- ModalReturn or CloseWindow). A file that is missing, does not compile or fails leaves no modal
-- behind: it is logged, the global function OnDialogFailed (when the game defines one) is
-- called with the file and the reason, and the answers are nil and the reason.
function DoModal(file)
    local id = PushModal(file)
    local ok, problem = RunDialogFile(file)
    if not ok then
        PopModal(id)
        problem = tostring(problem)
        DebugOut("DoModal: " .. tostring(file) .. ": " .. problem)
        gReturnValue = nil
        if OnDialogFailed then
            OnDialogFailed(file, problem)
        end
        return nil, problem
    end
    DoFitToChildren()
    WaitForCloseMessage(id)
    local result = gReturnValue
    gReturnValue = nil
    return result
end

-- Shows the file's window over the current one and returns once a message finds the window stack
-- lower than it was.
function DoMainWindow(file)
    PushModal(file)
    local depth = GetWindowDepth()
    ReadFile(file)
    DoFitToChildren()
    while true do
        local msg = WaitForMessage()
        if msg then
            gLastMessage = msg
            if GetWindowDepth() < depth then
                return
            end
        end
    end
end

function ModalReturn(value)
    gReturnValue = value
end

-- A movie, or else an image, shown for the duration (or until the movie ends); a click or a key
-- ends it early unless the default style says "disableAbort".
function DisplaySplash(movie, image, duration)
    local id = PushModal("DisplaySplash")
    local translate = GetTag({}, "translate") or false
    local allowInput = GetTag({}, "allowInput") or false
    inMovie = StartMovie(movie, translate, allowInput)
    local stop = GetTimer() + duration
    local disableAbort = GetTag({}, "disableAbort") or false
    if not inMovie then
        local overlay = GetTag({}, "splashoverlay") or Group({})
        if not image then
            -- Nothing to show: the empty modal would only swallow the input.
            PopModal(id)
            return
        end
        MakeDialog({ Bitmap({ name = "splashimage", image = image, overlay }) })
        UpdateWindow()
        Pause(50)
        UpdateWindow()
        Pause(50)
    end
    if inMovie or ImageLoaded("splashimage") then
        while true do
            local msg = WaitForMessage(1)
            if not inMovie and stop < GetTimer() then
                break
            end
            if msg then
                if msg.type == kCloseWindow then
                    break
                end
                if msg.type == kModalClosed then
                    if msg.name == id then
                        break
                    end
                    gClosedWindows[msg.name] = true
                end
                if not disableAbort and msg.type == kPressAnyKey then
                    break
                end
            end
            if inMovie and not IsMoviePlaying() then
                break
            end
        end
    end
    if inMovie then
        StopMovie()
    end
    PopModal(id)
end

-- Drops every message that is waiting, with its command, and both queues.
function FlushMessages()
    while HandleGetMessage(1) do
    end
    gCommandQueue = {}
    gMessageQueue = {}
end

-- The next message: the newest queued one unless skipQueue is set, else one waited for (the
-- timeout in milliseconds; nil reads as 0, the script's next turn). A command that came with it,
-- or else the newest queued command, runs first; its result is kept in gYieldResult. Nil when
-- the wait ended without a message.
function WaitForMessage(timeout, skipQueue)
    local n = table.getn(gMessageQueue)
    if not skipQueue and n > 0 then
        message = gMessageQueue[n]
        table.remove(gMessageQueue, n)
        return message
    end
    local command
    message, command = HandleGetMessage(timeout)
    if command then
        gYieldResult = command()
    else
        local queued = table.getn(gCommandQueue)
        if queued > 0 then
            local newest = gCommandQueue[queued]
            table.remove(gCommandQueue, queued)
            gYieldResult = newest()
        end
    end
    return message
end

function Yield()
    return coroutine.yield()
end

function ReadFile(file)
    return dofile("assets/" .. file)
end

-- Closes the current dialog; a value given becomes what it answers.
function CloseWindow(value)
    PostMessage(CreateCloseMessage())
    if value then
        ModalReturn(value)
    end
end

function CustomCreator(ignored)
end

function GetString(label, a1, a2, a3, a4, a5)
    return _GetString(label, a1 or "", a2 or "", a3 or "", a4 or "", a5 or "")
end

function SetBitmap(name, image, scale)
    if scale == nil then
        scale = 1
    end
    _SetBitmap(name, image, scale)
end

function PopModal(id)
    DoPopModal(id)
end

-- Replaces the top modal's content with the file's windows.
function SwapToModal(file)
    ClearModalChildren()
    ReadFile(file)
    DoFitToChildren()
end

-- DoModal for a table whose first entry is the dialog file; the dialog reads the table as
-- gDialogTable.
function DisplayDialog(t)
    local script = t[1]
    if not script or script == "" then
        DebugOut("DisplayDialog called with empty script; aborting")
        return
    end
    local id = PushModal(script)
    gDialogTable = t
    ReadFile(script)
    WaitForCloseMessage(id)
    local result = gReturnValue
    gReturnValue = nil
    return result
end

function SelectLayer(layer)
    return function()
        DoSelectLayer(layer)
    end
end

-- The table's children, made under the current window without a window of their own.
function Group(t)
    return function()
        MakeDialog(t)
    end
end

function FitToChildren()
    return function()
        DoFitToChildren()
    end
end

-- Waits the milliseconds; a kPressAnyKey ends it early when breakOnKey is set. Every other
-- message that arrives meanwhile is queued for a later WaitForMessage.
function Pause(milliseconds, breakOnKey)
    if breakOnKey == nil then
        breakOnKey = false
    end
    local stop = GetTimer() + milliseconds
    while GetTimer() < stop do
        local msg = WaitForMessage(stop - GetTimer(), true)
        if msg then
            if breakOnKey and msg.type == kPressAnyKey then
                return
            end
            table.insert(gMessageQueue, msg)
        end
    end
end

function SetState(key, value)
    if value == true then
        value = 1
    elseif value == false then
        value = 0
    end
    _SetState(tostring(key), tostring(value))
end

function RegisterHotkey(key, buttonName)
    if key and buttonName then
        _RegisterHotkey(key, buttonName)
    end
end
