-- Drives Aurelith inside a headless Ardour session on the dummy audio backend.
--
--   ardour7-lua aurelith-session.lua create SESSION_DIR NAME
--       creates the session, inserts Aurelith on the master bus, sets EQ band 4 to a +6 dB
--       bell at 1 kHz, rolls the transport for a few seconds and saves
--   ardour7-lua aurelith-session.lua verify SESSION_DIR NAME
--       loads the saved session and reports what Aurelith's parameters came back as
--   ardour7-lua aurelith-session.lua reference SESSION_DIR NAME
--       loads the saved session (whose Aurelith state names a reference file), puts a noise
--       generator before Aurelith so that there is a mix to measure, rolls long enough for the
--       reference to load and the mix to be measured, reports the master peak while Aurelith
--       monitors the reference with the mix silenced, and saves again
--
-- Lines starting with "AURELITH " are what the calling test reads; any failure raises a Lua
-- error, which makes ardour7-lua exit with status 1.

local mode, sessionDir, sessionName = arg[1], arg[2], arg[3]
assert (mode and sessionDir and sessionName, "usage: aurelith-session.lua create|verify|reference SESSION_DIR NAME")

local sampleRate = 48000
local rollSeconds = 3
local referenceRollSeconds = 6
-- Ardour hands VST3 parameters to Lua as normalised values: EQ 4 Freq 0.5 is the skewed
-- range's centre, 1000 Hz, and EQ 4 Gain 2/3 is +6 dB on its -18..18 dB range.
local bandFrequencyIndex, bandFrequencyValue = 20, 0.5
local bandGainIndex, bandGainValue = 21, 2 / 3
local monitorIndex = 0

local function report (...)
  print ("AURELITH " .. table.concat ({ ... }, " "))
end

local function sleepSeconds (seconds)
  for _ = 1, math.floor (seconds * 10) do ARDOUR.LuaAPI.usleep (100000) end
end

-- The plug-in processor's input controls, in order, as Ardour numbers them.
local function listParameters (proc)
  local plug = proc:to_insert ():plugin (0)
  local names = {}
  for j = 0, plug:parameter_count () - 1 do
    if plug:parameter_is_control (j) and plug:parameter_is_input (j) then
      names[#names + 1] = plug:parameter_label (j)
    end
  end
  return names
end

local function reportParameters (proc)
  local names = listParameters (proc)
  report ("parameters", #names)
  for i, name in ipairs (names) do
    report ("parameter", i - 1, name)
  end
end

local function reportValue (proc, index)
  local value = ARDOUR.LuaAPI.get_processor_param (proc, index, true)
  report ("value", index, string.format ("%.6f", value))
end

local function findAurelith (route)
  local i = 0
  while true do
    local proc = route:nth_plugin (i)
    if proc:isnil () then return nil end
    if proc:display_name () == "Aurelith" then return proc end
    i = i + 1
  end
end

local function roll (session, seconds)
  local start = session:transport_sample ()
  session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
  sleepSeconds (seconds or rollSeconds)
  report ("rolled", session:transport_sample () - start)
  session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
  sleepSeconds (0.5)
end

assert (AudioEngine:set_backend ("None (Dummy)", "", ""), "no dummy audio backend")

if mode == "create" then
  local session = create_session (sessionDir, sessionName, sampleRate)
  assert (session, "the session could not be created")

  local proc = ARDOUR.LuaAPI.new_plugin (session, "Aurelith", ARDOUR.PluginType.VST3, "")
  assert (not proc:isnil (), "Ardour does not know the Aurelith VST3 (was the bundle scanned?)")
  assert (session:master_out ():add_processor_by_index (proc, 0, nil, true) == 0, "inserting Aurelith failed")
  report ("inserted", proc:display_name ())
  reportParameters (proc)

  assert (ARDOUR.LuaAPI.set_processor_param (proc, bandFrequencyIndex, bandFrequencyValue), "setting EQ 4 Freq failed")
  assert (ARDOUR.LuaAPI.set_processor_param (proc, bandGainIndex, bandGainValue), "setting EQ 4 Gain failed")
  reportValue (proc, bandFrequencyIndex)
  reportValue (proc, bandGainIndex)

  roll (session)

  assert (session:save_state ("", false, false, false, false, false) == 0, "saving the session failed")
  report ("saved", sessionDir .. "/" .. sessionName .. ".ardour")
  close_session ()
elseif mode == "verify" then
  local session = load_session (sessionDir, sessionName)
  assert (session, "the saved session could not be loaded")

  local proc = findAurelith (session:master_out ())
  assert (proc, "Aurelith is missing from the reloaded master bus")
  report ("found", proc:display_name ())
  reportParameters (proc)
  reportValue (proc, bandFrequencyIndex)
  reportValue (proc, bandGainIndex)
  roll (session)
  close_session ()
elseif mode == "reference" then
  local session = load_session (sessionDir, sessionName)
  assert (session, "the saved session could not be loaded")

  local master = session:master_out ()
  local proc = findAurelith (master)
  assert (proc, "Aurelith is missing from the reloaded master bus")
  report ("found", proc:display_name ())

  -- Nothing plays into the master bus of this session: Ardour's own noise generator in front
  -- of Aurelith gives it a mix to measure.
  local noise = ARDOUR.LuaAPI.new_luaproc (session, "ACE Noise")
  assert (not noise:isnil (), "Ardour's ACE Noise generator is missing")
  assert (master:add_processor_by_index (noise, 0, nil, true) == 0, "inserting the noise generator failed")

  -- The reference loads on the plug-in's own worker while this rolls.
  roll (session, referenceRollSeconds)

  -- With the mix silenced and Aurelith monitoring the reference, whatever reaches the master
  -- meter is the loaded reference playing.
  noise:deactivate ()
  assert (ARDOUR.LuaAPI.set_processor_param (proc, monitorIndex, 1), "switching Monitor to REF failed")
  session:request_roll (ARDOUR.TransportRequestSource.TRS_UI)
  sleepSeconds (0.5)
  -- The highest peak from here on, so that the meter's fall from the mix does not count.
  local meter = master:peak_meter ()
  meter:reset_max ()
  sleepSeconds (1)
  -- Silence reads as -inf dB; a floor keeps the reported level a plain number.
  report ("reference level", string.format ("%.1f", math.max (-200, meter:meter_level (0, ARDOUR.MeterType.MeterMaxPeak))))
  session:request_stop (false, false, ARDOUR.TransportRequestSource.TRS_UI)
  sleepSeconds (0.5)
  assert (ARDOUR.LuaAPI.set_processor_param (proc, monitorIndex, 0), "switching Monitor back to MIX failed")

  assert (session:save_state ("", false, false, false, false, false) == 0, "saving the session failed")
  report ("saved", sessionDir .. "/" .. sessionName .. ".ardour")
  close_session ()
else
  error ("unknown mode " .. mode)
end
